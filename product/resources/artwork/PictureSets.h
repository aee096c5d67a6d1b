#pragma once

#include "PictureSet.h"

namespace Artwork
{
// The tape machine's panel, About, control and reel pictures.
const std::vector<Picture>& productPictures();
} // namespace Artwork
