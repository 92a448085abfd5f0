/*
 * Raises the damaged-file error, naming the kind, the file and the failed read.
 */
#include "engine/text/FileBytes.h"

#include "engine/Core/Exception.h"

namespace Zentrel::Text
{

void FileBytes::fail(const char* what) const
{
    throwExceptionf("%s \"%s\" is damaged: %s", m_kind, m_name.c_str(), what);
}

} // namespace Zentrel::Text
