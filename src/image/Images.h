#pragma once
// Disk images for the rest of the program: the opener that lets every path
// run through an image file, and what `merovin-cli images` tells of one.
#include <memory>
#include <string>

#include "image/ImageSource.h"

namespace merovin::image {

// Lets every command read paths inside disk images
// ("evidence.E01/p2/Recorder/..."). Safe to call at every start.
void EnableImages();

// The image at path read as a folder; null, and why in error, when it is
// no image that can be read.
std::shared_ptr<const ImageSource> OpenImage(const std::string& path, std::string& error);

}  // namespace merovin::image
