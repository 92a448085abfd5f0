// make-sample-data DIRECTORY: writes the sample data set (its volumes and a listing)
// into the directory, for ZENTREL_RESOURCE_PATH to name.
#include "tools/make-sample-data/SampleData.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make-sample-data DIRECTORY\n");
        return 2;
    }
    try
    {
        sample_data::writeSampleData(argv[1]);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "make-sample-data: %s\n", error.what());
        return 1;
    }
    return 0;
}
