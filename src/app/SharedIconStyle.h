#pragma once

// The platform's own style, with each of its standard icons made once per process. Every
// calendar and menu bar asks the style for its arrows anew, and the style decodes their
// pictures again each time: a project with fifty calendars held fifty copies of the same
// pictures (about 7 MB) and decoded them fifty times. The icons are the style's own.

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

namespace formrun {

class SharedIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    // An icon asked for with a style option is made each time: it may depend on the option.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override;

private:
    mutable QHash<int, QIcon> icons_;
};

} // namespace formrun
