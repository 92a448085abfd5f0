// ".image" files: an origin, a mesh and an atlas.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/render/formats/PictureFiles.h"
#include "tools/datakit/ImageWriter.h"

// Only the parse runs; the returned image is dropped.
ZENTREL_FUZZ_TARGET()
{
    Zentrel::Render::ImageFile::parse(data, size, "fuzz.image");
}

ZENTREL_FUZZ_SEEDS()
{
    std::vector<datakit::Rgba> pixels(16, datakit::Rgba{200, 100, 50, 255});
    datakit::ImageDesc image = datakit::pageImage(2, pixels, 3, 4);
    // A negative origin X beside a positive Y puts both signs in the seed's origin fields.
    image.originX = -2;
    image.originY = 7;
    return {datakit::writeImage(image)};
}
