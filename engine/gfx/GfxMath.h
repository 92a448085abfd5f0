// Matrices of the drawing state: 4 x 4 projections and 4 x 3 view transforms in the
// row-vector convention (a point is a row, translation is the last row).
#pragma once

namespace Zentrel::Gfx
{

struct Matrix44
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix44 zero()
    {
        Matrix44 r;
        for (auto& row : r.m)
            for (float& v : row)
                v = 0.0f;
        return r;
    }
    // Element by element, exactly.
    bool operator==(const Matrix44& other) const
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (m[i][j] != other.m[i][j]) return false;
        return true;
    }
};

// Rows: x axis, y axis, z axis, translation.
struct Matrix43
{
    float m[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};

    // Element by element, exactly; the last three elements are compared first.
    bool operator==(const Matrix43& other) const
    {
        for (int j = 2; j >= 0; --j)
            if (m[3][j] != other.m[3][j]) return false;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (m[i][j] != other.m[i][j]) return false;
        return true;
    }
};

// Constant-buffer forms of the two matrices: shader row r of the projection is column
// r of the matrix, with row 2 negated; the view's three shader rows of four are its
// columns.
struct ShaderProjection
{
    float rows[4][4];
};
struct ShaderView
{
    float rows[3][4];
};

ShaderProjection toShaderProjection(const Matrix44& matrix);
ShaderView toShaderView(const Matrix43& matrix);

} // namespace Zentrel::Gfx
