// Small value types and helpers shared by the game's objects: points, rectangles,
// rotated collision quads, grid snapping and colours (0xRRGGBB).
#pragma once

#include <cstdint>

struct Vec2
{
    float x = 0.0f;
    float y = 0.0f;
};

// Tile units, y up: top is not below bottom. The all-zero rectangle means no box.
struct Rect
{
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    bool hasArea() const { return left != right && top != bottom; }
    bool isZero() const { return left == 0.0f && right == 0.0f && top == 0.0f && bottom == 0.0f; }
    // The middle point; (0, 0) for the all-zero rectangle.
    Vec2 getCenter() const;
    // Half the width and half the height; (0, 0) for the all-zero rectangle.
    Vec2 getHalfExtents() const;
    bool operator==(const Rect& other) const
    {
        return left == other.left && right == other.right && top == other.top && bottom == other.bottom;
    }
};

// Four corners of a possibly rotated box. A default quad is unbuilt and invalid;
// makeCollisionQuad builds it, valid when its box has area.
struct CollisionQuad
{
    uint8_t valid = 0;
    uint8_t unbuilt = 1;
    Vec2 corners[4];

    // Moves the four corners; returns the moved quad.
    CollisionQuad translate(float dx, float dy)
    {
        for (Vec2& c : corners)
            c.x += dx, c.y += dy;
        return *this;
    }
};

// A rectangle rotated by the angle (radians); invalid when it has no area.
// The box mirrored about its origin by flip bits: bit 0 across x, bit 1 across y.
Rect mirrorRect(const Rect& box, uint32_t flip);
void makeCollisionQuad(float angle, float x0, float x1, float y0, float y1, CollisionQuad& out);

// x in [left, right), y in [bottom, top), from the game's random generator; with
// centreWeighted each coordinate is the average of two draws.
Vec2& randomPointInRect(Vec2& out, float left, float right, float top, float bottom, bool centreWeighted);

// Whether segment a1-a2 meets segment b1-b2: neither lies wholly on one side of the
// other's line. A point on the other line counts as touching, so two segments on one
// line always count as meeting.
bool segmentsIntersect(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2);
// Whether the segment crosses or touches one of the rectangle's four edges (top,
// right, bottom, left, each tested as a segment); one lying wholly inside does not.
bool segmentCrossesRect(Vec2 p1, Vec2 p2, float left, float top, float right, float bottom);

Vec2& snapToSixteenth(Vec2& out, const Vec2& point);
// Snaps to the output pixels of the 1080-unit-high virtual screen (72 per tile).
Vec2& snapToOutputPixel(Vec2& out, const Vec2& point);

uint32_t lerpRgb(uint32_t c0, uint32_t c1, float t);
uint32_t swapRedBlue(uint32_t colour);
void unpackRgb(uint32_t colour, uint8_t& r, uint8_t& g, uint8_t& b);
uint32_t packRgb(uint8_t r, uint8_t g, uint8_t b);
// 0..15 for a hexadecimal digit, 255 for anything else.
uint8_t hexDigitValue(char c);
