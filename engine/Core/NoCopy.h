// Marker bases for classes whose objects must stay where they were built.
#pragma once

namespace Zentrel
{

// Derive from it to forbid copying; moving is not provided either unless the
// derived class declares it.
class NoCopy
{
public:
    NoCopy(const NoCopy&) = delete;
    NoCopy& operator=(const NoCopy&) = delete;

protected:
    NoCopy() = default;
    ~NoCopy() = default;
};

// Derive from it to forbid moving (and so copying).
class NoMove
{
public:
    NoMove(NoMove&&) = delete;
    NoMove& operator=(NoMove&&) = delete;

protected:
    NoMove() = default;
    ~NoMove() = default;
};

} // namespace Zentrel
