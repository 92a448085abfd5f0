// Loading fonts by name through the resource files, kept apart from the parser so
// that tools reading fonts from memory do not need the resource files.
#include "engine/text/Font.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/File.h"

namespace Zentrel::Text
{

Font* Font::load(const char* name)
{
    TextResourcesRef resources;
    File file = File::open(name);
    const uint32_t key = file.getHash();

    CriticalSectionLock lock(resources->fonts.lock);
    if (Font* found = resources->fonts.find(key, [&](Font* f)
                                            { return f->cacheKey == key && addRefIfAlive(f->m_refCount); }))
        return found;
    sourceFileTag(__FILE__);
    auto owner = std::make_shared<const File>(std::move(file));
    Font* font = new Font(owner->getName(), owner->getData(), owner->getSize(), owner);
    font->cacheKey = key;
    font->m_cached = true;
    font->m_refCount = 1;
    resources->fonts.append(font);
    return font;
}

} // namespace Zentrel::Text
