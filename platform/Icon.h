// Icons loaded from the program's icon groups (ExeResources.h). Loaded icons are
// shared: the same picture gives the same handle, and icons live until the program
// ends. A window shows one through WM_SETICON (Window.h).
#pragma once

#include <cstdint>

struct SDL_Surface;

namespace platform
{

using IconHandle = uint64_t;
inline constexpr IconHandle kNoIcon = 0;

// The icon group of that name; kNoIcon when there is none or its picture is damaged
// (a wrong marker, a size outside 1 to 256, or a length that does not match the size).
IconHandle loadIcon(const char* name);
// False for kNoIcon or a handle that loadIcon did not give.
bool getIconSize(IconHandle icon, uint32_t& width, uint32_t& height);
// The picture in 32-bit ARGB, owned by the icon; null for an unknown handle.
SDL_Surface* getIconSurface(IconHandle icon);

} // namespace platform
