#pragma once
// Writes the chart picture as a JPEG file through libjpeg.
#include <string>

class QImage;

// Quality 0..100 (the usual default is 90). False with the reason when the
// file cannot be written; a half-written file is removed.
bool SaveJpegFile(const QImage& image, const std::string& path, int quality, std::string& error);
