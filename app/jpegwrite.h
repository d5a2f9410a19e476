#pragma once
// Writes the chart picture as a JPEG file through libjpeg.
#include <string>

class QImage;

// Quality 0..100 (the usual default is 90). The file is replaced only once
// whole; false with the reason in Chinese when it cannot be written.
bool SaveJpegFile(const QImage& image, const std::string& path, int quality, std::string& error);
