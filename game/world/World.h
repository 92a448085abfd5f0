// The world of one room: its drawing layers, its placed-object records, its ambient
// colour and light pulse.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/world/AutoStart.h"
#include "game/world/Plane.h"

class World
{
public:
    static constexpr int kPlaneCount = 31;
    static constexpr int kMainPlane = 18;

    // The light pulse: the ambient colour swings between two colours.
    struct LightPulse
    {
        uint32_t color1 = 0; // 0xRRGGBB
        uint32_t color2 = 0;
        float back = 1.0f;  // strength on layer 0
        float front = 1.0f; // strength on layer 30
        uint16_t period = 0; // 0 = off
        uint8_t triggerMode = 0; // 0 none, 1 heroine x above, 2 heroine x below
        float triggerX = 0.0f;   // tiles
        uint16_t triggerTime = 0; // frames
    };

    explicit World(std::string levelName = std::string());
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const std::string& getLevelName() const { return m_levelName; }

    void setAmbientColorRGB(uint8_t r, uint8_t g, uint8_t b);
    uint32_t getAmbientColor() const { return m_ambientColor; }
    bool isAmbientColorChanged() const { return m_ambientChanged; }

    // Takes the layer over; the index is 0..30.
    void setPlaneAt(int index, std::unique_ptr<Plane> plane);
    Plane* getPlane(int index) const;
    Plane* getMainPlane() const { return getPlane(kMainPlane); }
    static float sortKeyToDepth(float key) { return (8000.0f - key) / 200.0f; }

    void setMusicTrack(int32_t track) { m_musicTrack = track; }
    int32_t getMusicTrack() const { return m_musicTrack; }

    const std::vector<std::unique_ptr<AutoStart>>& getRecords() const { return m_records; }

    LightPulse lightPulse;
    uint8_t lightning = 0;

private:
    friend class AutoStart;
    AutoStart& addRecord(int32_t entityType, float x, float y, int32_t planeIndex);

    std::string m_levelName;
    uint32_t m_ambientColor = 0xFFFFFF;
    bool m_ambientChanged = false;
    int32_t m_musicTrack = -1;
    std::array<std::unique_ptr<Plane>, kPlaneCount> m_planes;
    std::vector<std::unique_ptr<AutoStart>> m_records;
};
