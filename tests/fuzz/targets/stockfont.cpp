// The stock bitmap fonts carried in the program: records, rectangles and pixels.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/gfx/StockFonts.h"

ZENTREL_FUZZ_TARGET()
{
    Zentrel::Gfx::parseStockFont(data, size);
}

ZENTREL_FUZZ_SEEDS()
{
    std::vector<zentrel_fuzz::Input> seeds;
    for (uint32_t family = 0; family < 2; ++family)
    {
        const Zentrel::Gfx::StockFontBytes font = Zentrel::Gfx::getStockFont(family, 0);
        seeds.emplace_back(font.data, font.data + font.size);
    }
    return seeds;
}
