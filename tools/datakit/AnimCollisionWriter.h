// Writes animation collision files (".kxab"): a u16 clip count, then per clip its
// name with its NUL, one pad byte when the next field would start at an odd offset,
// and an unused u16; then, clip after clip, one 32-byte record per frame: four boxes
// (body, attack, hurt, other), each four i16 left, right, top, bottom in pixels.
#pragma once

#include "tools/datakit/Bytes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datakit
{

struct CollisionBox
{
    int16_t left = 0;
    int16_t right = 0;
    int16_t top = 0;
    int16_t bottom = 0;
};

// Boxes 0 body, 1 attack, 2 hurt, 3 other; an all-zero box is absent.
using CollisionFrame = std::array<CollisionBox, 4>;

struct CollisionClip
{
    std::string name;
    // One record per frame of the clip's range in the anim.
    std::vector<CollisionFrame> frames;
    uint16_t unused = 0;
};

enum class AnimCollisionDamage
{
    None,
    ClipCountPastEnd,  // the count names one clip more than the list holds, which ends the file
    UnterminatedName,  // the file ends inside the last clip's name
    RecordsPastEnd,    // the last record is cut short
};

Bytes writeAnimCollision(const std::vector<CollisionClip>& clips,
                         AnimCollisionDamage damage = AnimCollisionDamage::None);

} // namespace datakit
