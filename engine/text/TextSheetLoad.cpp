// Loading sheets by name through the resource files, kept apart from the parser so
// that tools reading sheets from memory do not need the resource files.
#include "engine/text/TextSheet.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/File.h"

namespace Zentrel::Text
{

TextSheet* TextSheet::load(const char* name)
{
    TextResourcesRef resources;
    File file = File::open(name);
    const uint32_t key = file.getHash();

    CriticalSectionLock lock(resources->sheets.lock);
    if (TextSheet* found = resources->sheets.find(
            key, [&](TextSheet* s) { return s->cacheKey == key && addRefIfAlive(s->m_refCount); }))
        return found;
    sourceFileTag(__FILE__);
    auto owner = std::make_shared<const File>(std::move(file));
    TextSheet* sheet = new TextSheet(owner->getName(), owner->getData(), owner->getSize(), owner);
    sheet->cacheKey = key;
    sheet->m_cached = true;
    sheet->m_refCount = 1;
    resources->sheets.append(sheet);
    return sheet;
}

} // namespace Zentrel::Text
