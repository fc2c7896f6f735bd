#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class TIniBatch;
struct TSkin;

// Receives each picture file of a save: its path relative to Skins ("Name\Start.bmp"), its
// bytes and the skin part whose picture it holds (skinparts, SkinChange.h).
using TSkinFileSink =
    std::function<void(const QString& relative, const QByteArray& bytes, size_t part)>;

// Writes `skin` as the skin `name`: each picture's file to `addFile` (JPEG, icon and metafile
// as the bytes they were read from, GIF encoded anew, bitmaps as BMP), and the skin file's
// keys into `ini`, section by section in the order a fresh skin file keeps them.
void writeSkin(const TSkin& skin, const QString& name, TIniBatch& ini,
               const TSkinFileSink& addFile);
