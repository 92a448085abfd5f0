// Writes every target's seeds, made by the data kit's writers, as DIR/<format>/seed-N,
// then DIR/seeds.txt listing the formats.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    // Exactly one argument, the output directory, is accepted; any other count prints the usage
    // and exits with status 2.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: fuzz-seeds DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root = argv[1];
    fs::create_directories(root);
    // The list is written under a temporary name and renamed only after every target's folder is
    // written, so seeds.txt appears only once the whole run has got that far.
    std::ofstream list(root / "seeds.txt.new");
    for (const zentrel_fuzz::Target& target : zentrel_fuzz::targets())
    {
        const fs::path folder = root / target.format;
        // Each format's folder is emptied first, so seeds left by an earlier run that wrote more
        // of them do not remain beside the new ones.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // A target without a seed function still gets an empty folder and a count of 0 in the
        // list.
        const std::vector<zentrel_fuzz::Input> seeds = target.seeds ? target.seeds() : std::vector<zentrel_fuzz::Input>();
        for (size_t i = 0; i < seeds.size(); ++i)
        {
            std::ofstream out(folder / ("seed-" + std::to_string(i)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seeds[i].data()), std::streamsize(seeds[i].size()));
        }
        // One line per target: its format name, a space and the number of seeds written.
        list << target.format << ' ' << seeds.size() << '\n';
    }
    list.close();
    fs::rename(root / "seeds.txt.new", root / "seeds.txt");
    return 0;
}
