#pragma once

#include "PictureSet.h"

namespace Artwork
{
// The tape machine's panel, About, control and reel pictures.
const std::vector<Picture>& productPictures();

// The application icon at the sizes a desktop's icon theme holds: "icon-<size>.png".
const std::vector<Picture>& iconPictures();
} // namespace Artwork
