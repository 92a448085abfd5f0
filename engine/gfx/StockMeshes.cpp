/*
 * Fills caller-provided arrays with a box and a unit sphere as indexed triangle lists. Each array
 * must hold at least the counts given in StockMeshes.h. getSphereSize gives the counts that
 * makeSphere fills for the same slices and stacks.
 */
#include "engine/gfx/StockMeshes.h"

#include <cmath>
#include <numbers>

namespace Zentrel::Gfx {

// Needs 72 position floats, 72 normal floats, 48 texture floats when texCoords is set, and 36
// indices. A size of (2, 4, 6) puts the corners at ±1, ±2 and ±3.
void makeBox(Vec3f size, float* positions, float* normals, float* texCoords, uint32_t* indices)
{
    const float hx = size.x / 2.0f;
    const float hy = size.y / 2.0f;
    const float hz = size.z / 2.0f;
    struct Face
    {
        Vec3f normal;
        Vec3f corners[4];
    };
    const Face faces[6] = {
        {{-1, 0, 0}, {{-hx, -hy, -hz}, {-hx, hy, -hz}, {-hx, hy, hz}, {-hx, -hy, hz}}},
        {{1, 0, 0}, {{hx, -hy, hz}, {hx, hy, hz}, {hx, hy, -hz}, {hx, -hy, -hz}}},
        {{0, -1, 0}, {{hx, -hy, hz}, {hx, -hy, -hz}, {-hx, -hy, -hz}, {-hx, -hy, hz}}},
        {{0, 1, 0}, {{-hx, hy, hz}, {-hx, hy, -hz}, {hx, hy, -hz}, {hx, hy, hz}}},
        {{0, 0, -1}, {{hx, -hy, -hz}, {hx, hy, -hz}, {-hx, hy, -hz}, {-hx, -hy, -hz}}},
        {{0, 0, 1}, {{-hx, -hy, hz}, {-hx, hy, hz}, {hx, hy, hz}, {hx, -hy, hz}}},
    };
    // Coordinates follow each face's corner order, so every face shows the whole texture once.
    const float faceUv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (uint32_t f = 0; f < 6; ++f)
    {
        for (uint32_t c = 0; c < 4; ++c)
        {
            uint32_t v = f * 4 + c;
            positions[v * 3 + 0] = faces[f].corners[c].x;
            positions[v * 3 + 1] = faces[f].corners[c].y;
            positions[v * 3 + 2] = faces[f].corners[c].z;
            normals[v * 3 + 0] = faces[f].normal.x;
            normals[v * 3 + 1] = faces[f].normal.y;
            normals[v * 3 + 2] = faces[f].normal.z;
            if (texCoords)
            {
                texCoords[v * 2 + 0] = faceUv[c][0];
                texCoords[v * 2 + 1] = faceUv[c][1];
            }
        }
        // Two triangles per face over its own four vertices; face 1 gives 4, 5, 6, 4, 6, 7.
        const uint32_t order[6] = {0, 1, 2, 0, 2, 3};
        for (uint32_t i = 0; i < 6; ++i)
            indices[f * 6 + i] = f * 4 + order[i];
    }
}

// For 4 slices and 2 stacks: 5 * 3 = 15 vertices and 4 * 2 * 6 = 48 indices. Either pointer may be
// null.
void getSphereSize(uint32_t slices, uint32_t stacks, uint32_t* vertexCount, uint32_t* indexCount)
{
    if (vertexCount)
        *vertexCount = (slices + 1) * (stacks + 1);
    if (indexCount)
        *indexCount = slices * stacks * 6;
}

void makeSphere(uint32_t slices, uint32_t stacks, float* positions, float* texCoords, uint32_t* indices)
{
    // With zero slices or stacks, nothing is written.
    if (slices == 0 || stacks == 0)
        return;
    const float pi = std::numbers::pi_v<float>;
    const float sliceStep = 2.0f * pi / static_cast<float>(slices);
    const float stackStep = pi / static_cast<float>(stacks);
    const float uStep = 1.0f / static_cast<float>(slices);
    const float vStep = 1.0f / static_cast<float>(stacks);

    uint32_t v = 0;
    // put always writes texCoords, so unlike makeBox this needs a texture array.
    auto put = [&](float x, float y, float z, float u, float t) {
        positions[v * 3 + 0] = x;
        positions[v * 3 + 1] = y;
        positions[v * 3 + 2] = z;
        texCoords[v * 2 + 0] = u;
        texCoords[v * 2 + 1] = t;
        ++v;
    };

    // Angles and texture coordinates are stepped by repeated addition.
    float a = 0.0f;
    float u = 0.0f;
    for (uint32_t s = 0; s < slices; ++s)
    {
        float b = 0.0f;
        float t = 0.0f;
        for (uint32_t k = 0; k < stacks; ++k)
        {
            // b runs from 0 at the top (y = 1) downward; a turns about the y axis, with a = 0 on
            // the +z side.
            put(std::sin(a) * std::sin(b), std::cos(b), std::sin(b) * std::cos(a), u, 1.0f - t);
            b += stackStep;
            t += vStep;
        }
        // Each column ends on an exact bottom pole rather than the cosine of the summed b, which
        // float drift would move off -1.
        put(0.0f, -1.0f, 0.0f, u, 0.0f);
        a += sliceStep;
        u += uStep;
    }
    // The closing column reuses angle 0 with exact sine 0 and cosine 1 rather than the summed a.
    // Its positions therefore match the first column's while u reaches 1.
    float b = 0.0f;
    float t = 0.0f;
    for (uint32_t k = 0; k < stacks; ++k)
    {
        put(0.0f, std::cos(b), std::sin(b), 1.0f, 1.0f - t);
        b += stackStep;
        t += vStep;
    }
    put(0.0f, -1.0f, 0.0f, 1.0f, 0.0f);

    uint32_t n = 0;
    for (uint32_t s = 0; s < slices; ++s)
    {
        for (uint32_t k = 0; k < stacks; ++k)
        {
            // Vertex i in column s pairs with i + stacks + 1 in column s + 1. Each step down a
            // column makes two triangles, and the closing column gives the last column its
            // neighbours.
            uint32_t i = s * (stacks + 1) + k;
            indices[n++] = i;
            indices[n++] = i + stacks + 1;
            indices[n++] = i + stacks + 2;
            indices[n++] = i;
            indices[n++] = i + stacks + 2;
            indices[n++] = i + 1;
        }
    }
}

} // namespace Zentrel::Gfx
