/*
 * Turns failed GPU results into DxException messages and keeps one shared DeviceGlobal that
 * creates the device. It wraps device, buffer and shader creation so that any failed call throws
 * with a fixed message. It also repacks engine matrices into the row layout the shaders' uniform
 * blocks read, and hands out GLSL source for the textured-quad and instanced drawing shaders as
 * ShaderBlob values.
 */
#include "engine/gfx/Device.h"

#include "engine/gfx/GfxMath.h"

#include <string>

namespace Zentrel
{

DxException makeDxException(const char* message, platform::gpu::Result result)
{
    // The text is the caller's message, a newline, the result's name, a colon and newline, then
    // the result's description.
    std::string text = message;
    text += '\n';
    text += platform::gpu::resultName(result);
    text += ":\n";
    text += platform::gpu::resultDescription(result);
    return DxException(text);
}

void throwDxException(const char* message, platform::gpu::Result result)
{
    // Hands the built exception to the overload that takes a DxException.
    throwDxException(makeDxException(message, result));
}

namespace Gfx
{

namespace
{
// Shared by acquire, release and exists; the DeviceGlobal it builds creates and holds the device.
SingularResourceRef<DeviceGlobal> s_deviceGlobal;

// Throws only for results that platform::gpu::failed reports; success returns without effect.
void check(platform::gpu::Result result, const char* message)
{
    if (platform::gpu::failed(result))
    {
        throwDxException(message, result);
    }
}

void createBuffer(const platform::gpu::DevicePtr& device, platform::gpu::Usage usage, uint32_t bind,
                  const void* initialData, uint32_t byteSize, platform::gpu::BufferPtr& buffer)
{
    // The last field is true exactly when the usage is Dynamic.
    const platform::gpu::BufferDesc desc{byteSize, usage, bind, usage == platform::gpu::Usage::Dynamic};
    check(device->createBuffer(desc, initialData, &buffer), "D3d : ID3D11Device::CreateBuffer() failed");
}
} // namespace

// Returns the instance held by s_deviceGlobal; building it creates the device, which throws if
// creation fails.
DeviceGlobal* DeviceGlobal::acquire()
{
    return s_deviceGlobal.acquire();
}

void DeviceGlobal::release()
{
    s_deviceGlobal.release();
}

// Reports whether the shared instance is built, without building it.
bool DeviceGlobal::exists()
{
    return s_deviceGlobal.isBuilt();
}

DeviceGlobal::DeviceGlobal()
{
    createDevice(m_device);
}

DeviceGlobal::~DeviceGlobal() = default;

void createDevice(platform::gpu::DevicePtr& device)
{
    check(platform::gpu::Device::create(&device), "D3d : D3D11CreateDevice() failed");
}

void createDynamicIndexBuffer(const platform::gpu::DevicePtr& device, const void* initialData,
                              uint32_t byteSize, platform::gpu::BufferPtr& buffer)
{
    createBuffer(device, platform::gpu::Usage::Dynamic, platform::gpu::kBindIndexBuffer, initialData,
                 byteSize, buffer);
}

void createDynamicVertexBuffer(const platform::gpu::DevicePtr& device, const void* initialData,
                               uint32_t byteSize, platform::gpu::BufferPtr& buffer)
{
    createBuffer(device, platform::gpu::Usage::Dynamic, platform::gpu::kBindVertexBuffer, initialData,
                 byteSize, buffer);
}

void createImmutableIndexBuffer(const platform::gpu::DevicePtr& device, const void* initialData,
                                uint32_t byteSize, platform::gpu::BufferPtr& buffer)
{
    createBuffer(device, platform::gpu::Usage::Immutable, platform::gpu::kBindIndexBuffer, initialData,
                 byteSize, buffer);
}

void createImmutableVertexBuffer(const platform::gpu::DevicePtr& device, const void* initialData,
                                 uint32_t byteSize, platform::gpu::BufferPtr& buffer)
{
    createBuffer(device, platform::gpu::Usage::Immutable, platform::gpu::kBindVertexBuffer, initialData,
                 byteSize, buffer);
}

void createVertexShader(const platform::gpu::DevicePtr& device, const void* bytecode, size_t length,
                        platform::gpu::VertexShaderPtr& shader)
{
    check(device->createVertexShader(bytecode, length, &shader), "D3d : CreateVertexShader() failed");
}

void createPixelShader(const platform::gpu::DevicePtr& device, const void* bytecode, size_t length,
                       platform::gpu::PixelShaderPtr& shader)
{
    check(device->createPixelShader(bytecode, length, &shader), "D3d : CreatePixelShader() failed");
}

ShaderProjection toShaderProjection(const Matrix44& matrix)
{
    ShaderProjection r;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            // Rows and columns swap, so each shader row is a column of the engine matrix, and the
            // third output row is negated to flip the sign of clip z. For example, m[3][2] = 5
            // becomes rows[2][3] = -5.
            r.rows[row][column] = row == 2 ? -matrix.m[column][row] : matrix.m[column][row];
        }
    }
    return r;
}

ShaderView toShaderView(const Matrix43& matrix)
{
    ShaderView r;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            // The same transpose without negation: the 4 x 3 matrix becomes three rows of four.
            r.rows[row][column] = matrix.m[column][row];
        }
    }
    return r;
}

// ---------------------------------------------------------------------------------
// Shader programs. Vertex shaders write Direct3D clip coordinates; the device maps
// them onto GL's conventions.

namespace
{
// Maps a unit square in POSITION onto the rectangle from cMinPos to cMaxPos. Texture coordinates
// scale by the span of the texture-coordinate range, with y flipped so that POSITION.y = 1 gives
// 0.
const char kPostVertexShader[] = R"(#version 330 core
layout(std140) uniform ConstantBuffer
{
    vec2 cMinPos;
    vec2 cMaxPos;
    vec2 cMinTexCoord;
    vec2 cMaxTexCoord;
};
layout(location = 0) in vec2 POSITION;
out vec2 vTexCoord;
void main()
{
    gl_Position = vec4(cMinPos + (cMaxPos - cMinPos) * POSITION, 0.0, 1.0);
    vTexCoord = vec2((cMaxTexCoord.x - cMinTexCoord.x) * POSITION.x,
                     (cMaxTexCoord.y - cMinTexCoord.y) * (1.0 - POSITION.y));
}
)";

const char kPostPixelShader[] = R"(#version 330 core
uniform sampler2D g_texture; // sampled with the sampler bound as samplerState
in vec2 vTexCoord;
out vec4 SV_Target;
void main()
{
    SV_Target = texture(g_texture, vTexCoord);
}
)";

// Moves each vertex by the per-instance transform, three rows dotted with (POSITION, 1), then by
// the view-projection rows. The vertex colour is multiplied by the instance colour.
const char kBasicVertexShader[] = R"(#version 330 core
layout(std140) uniform MatrixBuffer
{
    vec4 cViewProjection[4]; // the projection after the view, as rows
};
layout(location = 0) in vec3 POSITION;
layout(location = 1) in vec2 TEXCOORD;
layout(location = 2) in vec4 COLOR;
layout(location = 3) in vec4 INSTANCE_XFM0;
layout(location = 4) in vec4 INSTANCE_XFM1;
layout(location = 5) in vec4 INSTANCE_XFM2;
layout(location = 6) in float INSTANCE_TEXSLICE;
layout(location = 7) in vec4 INSTANCE_COLOR;
out vec2 vTexCoord;
out vec4 vColor;
void main()
{
    vec4 p = vec4(POSITION, 1.0);
    vec4 q = vec4(dot(p, INSTANCE_XFM0), dot(p, INSTANCE_XFM1), dot(p, INSTANCE_XFM2), 1.0);
    gl_Position = vec4(dot(q, cViewProjection[0]), dot(q, cViewProjection[1]),
                       dot(q, cViewProjection[2]), dot(q, cViewProjection[3]));
    vTexCoord = TEXCOORD;
    vColor = COLOR * INSTANCE_COLOR;
}
)";

// Each output channel is the texel times the interpolated colour.
const char kBasicPixelShaderModulate[] = R"(#version 330 core
uniform sampler2D g_colorTexture; // sampled with the sampler bound as samplerState
in vec2 vTexCoord;
in vec4 vColor;
out vec4 SV_Target;
void main()
{
    SV_Target = texture(g_colorTexture, vTexCoord) * vColor;
}
)";

// Draws in flat vertex colour; only the texture's alpha is used, scaled by the vertex alpha.
const char kBasicPixelShaderSilhouette[] = R"(#version 330 core
uniform sampler2D g_colorTexture; // sampled with the sampler bound as samplerState
in vec2 vTexCoord;
in vec4 vColor;
out vec4 SV_Target;
void main()
{
    SV_Target = vec4(vColor.rgb, texture(g_colorTexture, vTexCoord).a * vColor.a);
}
)";

template <size_t N> ShaderBlob blob(const char (&text)[N])
{
    // N counts the literal's terminating null, so N - 1 is the length of the source text alone.
    return {text, N - 1};
}
} // namespace

ShaderBlob getPostVertexShader()
{
    return blob(kPostVertexShader);
}
ShaderBlob getPostPixelShader()
{
    return blob(kPostPixelShader);
}
ShaderBlob getBasicVertexShader()
{
    return blob(kBasicVertexShader);
}
ShaderBlob getBasicPixelShaderModulate()
{
    return blob(kBasicPixelShaderModulate);
}
ShaderBlob getBasicPixelShaderSilhouette()
{
    return blob(kBasicPixelShaderSilhouette);
}

} // namespace Gfx
} // namespace Zentrel
