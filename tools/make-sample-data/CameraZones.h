// The follow camera's zones in the sample rooms: magnets that hold the view on a
// point and pushes that move it along a direction while the heroine is near.
#pragma once

#include "tools/datakit/LevelWriter.h"

#include <vector>

namespace sample_data
{

struct CameraMagnetZone
{
    float x; // tiles
    float y;
    uint8_t radius; // tiles
};

struct CameraPushZone
{
    float x; // tiles
    float y;
    uint8_t radius;   // tiles
    uint8_t strength; // tiles
    uint16_t angle;   // degrees, counter-clockwise from the right
    uint8_t easeTime; // units of three frames
};

struct RoomCameraZones
{
    const char* level;
    std::vector<CameraMagnetZone> magnets;
    std::vector<CameraPushZone> pushes;
};

// Every room's zones.
const std::vector<RoomCameraZones>& cameraZones();
// The placed objects ("CAMERA_MAGNET_OBJ", "CAMERA_PUSH_OBJ") of the level's zones;
// none for a room without zones.
std::vector<datakit::LevelObject> cameraZoneObjects(const char* level);

} // namespace sample_data
