#pragma once

class QGroupBox;
class QWidget;

// Keeps `picture` filling the client area of `box` as the box is folded, unfolded or given
// another font: 2 pixels in from the sides and the bottom, and below the title line, whose
// height follows the box's font.
void fillGroupBoxClientArea(QGroupBox* box, QWidget* picture);
