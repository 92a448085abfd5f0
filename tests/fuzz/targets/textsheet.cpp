// Text sheets: the keyed strings of every language.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/text/TextSheet.h"
#include "tools/datakit/TextSheetWriter.h"

#include <memory>

ZENTREL_FUZZ_TARGET()
{
    using Zentrel::Text::TextSheet;
    // The sheet is handed to TextSheet::release when the pointer leaves scope.
    const std::unique_ptr<TextSheet, void (*)(TextSheet*)> sheet(
        TextSheet::fromBytes("fuzz.txt", std::vector<uint8_t>(data, data + size)), &TextSheet::release);
    // Every row is read at every column index, so rows with fewer strings than columns, like the
    // seed's "kEmpty", are read past their own strings.
    for (uint32_t row = 0; row < sheet->getRowCount(); ++row)
        for (uint32_t column = 0; column < sheet->getColumnCount(); ++column)
            sheet->getStringAt(row, column);
    sheet->getString("kTitle", "English");
}

ZENTREL_FUZZ_SEEDS()
{
    datakit::TextSheetSource source;
    source.columns = {"English", "French"};
    // "kEmpty" has no string for either language.
    source.rows = {{"kTitle", {"Tavessa", "Tavessa"}}, {"kQuit", {"Quit", "Quitter"}}, {"kEmpty", {}}};
    return {datakit::writeTextSheet(source)};
}
