// The collision boxes of one animation: four boxes per frame (0 body, 1 attack,
// 2 hurt, 3 other) in tiles, read from the ".kxab" file beside the ".anim" file.
// A world builds one table per file and shares it through its cache.
#pragma once

#include "engine/Core/NoCopy.h"
#include "game/app/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zentrel::Render
{
class Anim;
}

class World;

class AnimCollision : Zentrel::NoCopy, Zentrel::NoMove
{
public:
    static constexpr size_t kNameSize = 64;
    static constexpr uint32_t kBoxCount = 4;

    // Reads the file (no boxes when it does not exist or there is no anim) and joins
    // the owner's cache when there is an owner. The anim is only read for its frame
    // count and clip ranges. A damaged file raises naming it; a clip the anim lacks
    // raises as the anim's clip lookup does.
    AnimCollision(World* owner, const char* fileName, uint32_t nameHash, const Zentrel::Render::Anim* anim,
                  uint16_t entityType);
    // Leaves the owner's cache.
    ~AnimCollision();

    // Box 1, 2 or 3, any other index box 0; the empty Rect without a table or for a
    // frame at or past the frame count.
    Rect getBox(uint32_t frame, uint32_t box) const;
    // False without a table; ends the program for a frame at or past the frame count.
    bool hasCollision(uint32_t frame, uint32_t box) const;

    bool hasTable() const { return !m_table.empty(); }
    uint16_t getFrameCount() const { return m_frameCount; }
    uint16_t getEntityType() const { return m_entityType; }
    const char* getName() const { return m_name; }
    uint32_t getNameHash() const { return m_nameHash; }
    AnimCollision* getNext() const { return m_next; }

private:
    friend class World;
    void read(const char* fileName, const Zentrel::Render::Anim& anim);
    static uint32_t boxIndex(uint32_t box) { return box >= 1 && box <= 3 ? box : 0; }

    AnimCollision* m_next = nullptr;
    AnimCollision* m_prev = nullptr;
    std::vector<Rect> m_table; // frameCount x 4
    uint16_t m_frameCount = 0;
    uint16_t m_entityType;
    World* m_owner;
    char m_name[kNameSize] = {};
    uint32_t m_nameHash;
};
