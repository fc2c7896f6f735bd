#pragma once

#include <QImage>
#include <QStringList>
#include <vector>

class TMainForm;

// Everything a skin carries, read off the mock-up, for comparing two windows: a line of
// text per property and the pixels of every picture.
struct TSkinState {
    QStringList properties;
    std::vector<QImage> pictures;
};

TSkinState skinState(const TMainForm& form);

// Lines of `a` and `b` that differ, for a readable failure message.
QString describeDifference(const TSkinState& a, const TSkinState& b);
