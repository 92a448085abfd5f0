// The pictures of the sample island's rooms, drawn from their maps.
#pragma once

#include "tools/make-sample-data/Island.h"

namespace sample_data
{

// The play field: every tile of the map drawn as 16 x 16 pixels, so that the picture
// is exactly as large as the map (the room loader takes the main layer's bounds from it).
Bytes playFieldPicture(const IslandRoom& room);
// The play field as the story has changed it, over the same map and as large.
Bytes storyPlayFieldPicture(const IslandRoom& room, PlayFieldStory story);
// The far sky and the hills behind the play field, as large as the play field.
Bytes skyPicture(const IslandRoom& room);
Bytes hillsPicture(const IslandRoom& room);

} // namespace sample_data
