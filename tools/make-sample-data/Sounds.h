// The sounds and music of the sample data: short synthesised effects, jingles and
// three music loops, each the bytes of a ".wave" file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sample_data
{

// The effect or jingle of that name (without ".wave"); raises for a name it does not know.
std::vector<uint8_t> soundEffect(const std::string& name);

// A music loop: "m_title", "m_fileselect", "m_orvelle_land", "m_ominous" or "m_sailing".
std::vector<uint8_t> musicLoop(const std::string& name);

} // namespace sample_data
