#include "tools/make-sample-data/CameraZones.h"

#include "tools/make-sample-data/SampleData.h"

#include <cmath>
#include <cstring>

namespace sample_data
{

namespace
{

int16_t zonePixels(float tiles)
{
    return static_cast<int16_t>(std::lround(tiles * kPixelsPerTile));
}

} // namespace

const std::vector<RoomCameraZones>& cameraZones()
{
    static const std::vector<RoomCameraZones> zones = {
        // By the start the view rises to show the ladder's ledge, keeping a tile and a
        // half of the floor (its top at y = 3) in view; on the ledges it looks further
        // up, toward the higher ledge.
        {"LHI_01", {{7.0f, 8.5f, 9}}, {{24.0f, 9.0f, 5, 3, 90, 10}}},
    };
    return zones;
}

std::vector<datakit::LevelObject> cameraZoneObjects(const char* level)
{
    std::vector<datakit::LevelObject> objects;
    for (const RoomCameraZones& room : cameraZones())
    {
        if (std::strcmp(room.level, level) != 0)
            continue;
        for (const CameraMagnetZone& zone : room.magnets)
        {
            datakit::LevelObject magnet;
            magnet.className = "CAMERA_MAGNET_OBJ";
            magnet.x = zonePixels(zone.x);
            magnet.y = zonePixels(zone.y);
            magnet.p0 = zone.radius;
            objects.push_back(magnet);
        }
        for (const CameraPushZone& zone : room.pushes)
        {
            datakit::LevelObject push;
            push.className = "CAMERA_PUSH_OBJ";
            push.x = zonePixels(zone.x);
            push.y = zonePixels(zone.y);
            push.p0 = zone.radius;
            push.p1 = zone.strength;
            push.p2 = zone.easeTime;
            push.p4 = zone.angle;
            objects.push_back(push);
        }
    }
    return objects;
}

} // namespace sample_data
