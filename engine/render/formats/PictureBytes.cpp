/*
 * Raises the damaged-file exceptions: failOutside phrases an out-of-bounds read with its length,
 * offset and total size, then hands it to fail, which adds the kind and file name.
 */
#include "engine/render/formats/PictureBytes.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Format.h"

namespace Zentrel::Render
{

void PictureBytes::fail(const std::string& what) const
{
    throwException(format("%s file \"%s\" is damaged: %s", m_kind, m_name.c_str(), what.c_str()));
}

void PictureBytes::failOutside(uint64_t offset, uint64_t length, const char* what) const
{
    fail(format("%s (%llu bytes at %llu) lies outside its %llu bytes", what, (unsigned long long)length,
                (unsigned long long)offset, (unsigned long long)m_size));
}

} // namespace Zentrel::Render
