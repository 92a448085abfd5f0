/*
 * Forwards acquire, release and the two inspection calls to one file-local holder, so all callers
 * share one text resource global.
 */
#include "engine/text/TextResources.h"

#include "engine/Core/Lifetime.h"

namespace Zentrel::Text
{

namespace
{
SingularResourceRef<TextResources> s_holder;
}

TextResources* TextResources::acquire()
{
    return s_holder.acquire();
}

void TextResources::release()
{
    s_holder.release();
}

bool TextResources::isBuilt()
{
    return s_holder.isBuilt();
}

uint32_t TextResources::refCount()
{
    return s_holder.refCount();
}

} // namespace Zentrel::Text
