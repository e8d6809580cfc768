#pragma once

#include <QGroupBox>

namespace rotaglen {

// A frame as the windows were drawn with: a border whose top edge runs through the middle of the
// caption's line, with the caption set into that edge near its left end. The controls inside are
// placed relative to the frame's outer corner.
class DesignFrame final : public QGroupBox {
    Q_OBJECT
public:
    explicit DesignFrame(const QString& caption, QWidget* parent = nullptr);

    // Where the caption's text stands, in the frame's coordinates.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace rotaglen
