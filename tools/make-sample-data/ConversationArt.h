// The sample island's conversations and title cards: the talks of "Conversations.text"
// with their speaker, option and payment cells, the speaker lists, the boss and area
// rows of "BossInfo.text" with their colours, the bubble and arrow pictures, the
// two-layer speaker portraits and the fonts of both.
#pragma once

#include "tools/datakit/TextSheetWriter.h"
#include "tools/make-sample-data/SampleData.h"

#include <string>
#include <vector>

namespace sample_data
{

// The sheet's own rows followed by the sample talks' lines and options.
std::vector<TextEntry> withConversationRows(std::vector<TextEntry> rows);
// The sheet's own rows followed by the sample bosses' and areas' names and descriptions.
std::vector<TextEntry> withTitleCardRows(std::vector<TextEntry> rows);
// For "Conversations.text" and "BossInfo.text": appends the data columns, fills them
// for the rows already in the source and appends the rows that hold only data
// (speaker lists, outline colours). Other sheets are left alone.
void addDataColumns(const std::string& sheetName, datakit::TextSheetSource& source);
// The bubble, arrow and portrait pictures and the two fonts.
void appendConversationFiles(std::vector<SampleFile>& files);

} // namespace sample_data
