#include "items/AccessibleControls.h"

#include "items/Controls.h"
#include "items/Pictures.h"

#include <QAbstractItemView>
#include <QFocusFrame>
#include <QMenu>

#include <QAccessibleWidget>

namespace formrun {

namespace {

// An image button: a button named by its hint, whose press action clicks it once.
class AccessibleImageButton : public QAccessibleWidget {
public:
    explicit AccessibleImageButton(TImageButton *button) : QAccessibleWidget(button, QAccessible::Button) {}

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &actionName) override {
        if (actionName == pressAction())
            static_cast<TImageButton *>(widget())->Press();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// A drop down menu: named as any other control (by the label before it, else its hint),
// its chosen entry being its value. Qt's own drop-down on this platform gives its chosen
// entry as its name, which a screen reader then reads twice and never says what is chosen.
class AccessibleDropDown : public QAccessibleWidget {
public:
    explicit AccessibleDropDown(TComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? Combo()->currentText() : QAccessibleWidget::text(t);
    }

    // Its list, as Qt's drop-down has it.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return child && child->object() == Combo()->view() ? 0 : -1;
    }

    QStringList actionNames() const override { return QStringList{showMenuAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString &actionName) override {
        if (actionName == showMenuAction())
            Combo()->showPopup();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    TComboBox *Combo() const { return static_cast<TComboBox *>(widget()); }
};

// A plain area (the form's client area, a tab page): its children without those hidden on
// purpose, such as the panels kept for flash items and the media placeholder, which no
// user sees. Qt lists every child widget, hidden or not.
class AccessibleArea : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return int(Shown().size()); }
    QAccessibleInterface *child(int index) const override {
        const QList<QWidget *> shown = Shown();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return child ? int(Shown().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    // As Qt chooses a widget's children, less those hidden; not yet shown is not hidden.
    QList<QWidget *> Shown() const {
        QList<QWidget *> shown;
        for (QObject *o : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isWindow() && !w->isHidden() && !qobject_cast<QMenu *>(w) && !qobject_cast<QFocusFrame *>(w) &&
                w->objectName() != QLatin1String("qt_rubberband"))
                shown << w;
        }
        return shown;
    }
};

QAccessibleInterface *AccessibleControl(const QString &className, QObject *object) {
    // Asked for the plain widget class only when no interface fits the widget's own class.
    if (className == QLatin1String("QWidget") && object->isWidgetType() && !static_cast<QWidget *>(object)->isWindow())
        return new AccessibleArea(static_cast<QWidget *>(object));
    if (className == QLatin1String(TComboBox::staticMetaObject.className()))
        return new AccessibleDropDown(static_cast<TComboBox *>(object));
    if (className == QLatin1String(TImageButton::staticMetaObject.className()))
        return new AccessibleImageButton(static_cast<TImageButton *>(object));
    return nullptr;
}

} // namespace

void InstallAccessibleControls() {
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleControl);
        return true;
    }();
    (void)installed;
}

} // namespace formrun
