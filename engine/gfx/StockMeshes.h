// Stock geometry: a box and a unit sphere as indexed triangle lists.
#pragma once

#include <cstdint>

namespace Zentrel::Gfx {

struct Vec3f
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A box centred on the origin: 24 vertices (four per face, each face with its
// own normal) and 36 indices. Arrays hold 3 floats per position and normal and
// 2 per texture coordinate; texCoords may be null.
constexpr uint32_t kBoxVertexCount = 24;
constexpr uint32_t kBoxIndexCount = 36;
void makeBox(Vec3f size, float* positions, float* normals, float* texCoords, uint32_t* indices);

// A unit sphere in columns of stacks + 1 vertices, with a closing column at
// angle 0 so the texture wraps once around it.
void getSphereSize(uint32_t slices, uint32_t stacks, uint32_t* vertexCount, uint32_t* indexCount);
void makeSphere(uint32_t slices, uint32_t stacks, float* positions, float* texCoords, uint32_t* indices);

} // namespace Zentrel::Gfx
