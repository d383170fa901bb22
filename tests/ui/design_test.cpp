// Every window is built as its design table says, and Tab walks exactly its
// tab order: labels and result fields never take the focus by Tab, and
// Form15.Text6 is never visible.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "UiTestSupport.hpp"

using namespace quadloc::ui;
using namespace quadloc::ui::testing;

Q_DECLARE_METATYPE(quadloc::ui::FormId)

namespace {

QColor colourOf(Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

QRect twipsRect(int left, int top, int width, int height) {
  return QRect(pixels(left), pixels(top), pixels(width), pixels(height));
}

}  // namespace

class DesignTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { session_ = std::make_unique<Session>(); }
  void cleanup() {
    QVERIFY2(session_->dialogs.allShown(), "an announced box never appeared");
    session_.reset();
  }

  void windows_data();
  void builtFromItsTable();
  void builtFromItsTable_data() { windows_data(); }
  void tabWalksTheTabOrder();
  void tabWalksTheTabOrder_data() { windows_data(); }

 private:
  WindowManager& windows() { return session_->windows; }
  std::unique_ptr<Session> session_;
};

void DesignTest::windows_data() {
  QTest::addColumn<FormId>("window");
  for (FormId id : kAllForms) {
    QTest::newRow(qPrintable(formName(id))) << id;
  }
}

void DesignTest::builtFromItsTable() {
  QFETCH(FormId, window);
  FormBase& form = windows().window(window);
  const WindowDesign& design = form.design();
  QCOMPARE(form.windowTitle(), QString::fromLatin1(design.caption));
  QCOMPARE(form.geometry(), twipsRect(design.left, design.top, design.width, design.height));
  QCOMPARE(!form.windowIcon().isNull(), design.icon);
  if (design.icon) {
    const QList<QSize> sizes = form.windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(32, 32)) && sizes.contains(QSize(16, 16)));
  }
  QCOMPARE(form.palette().color(QPalette::Window), QColor(0, 0, 128));

  for (const ControlDesign& row : form.controlDesigns()) {
    const QString where = formName(window) + QLatin1Char('.') + QLatin1String(row.name);
    QWidget& widget = form.control(row.name);
    if (row.kind != Kind::AutoLabel) {
      QVERIFY2(widget.geometry() == twipsRect(row.left, row.top, row.width, row.height), qPrintable(where));
    } else {
      QCOMPARE(widget.pos(), QPoint(pixels(row.left), pixels(row.top)));
    }
    if (row.kind != Kind::DataBar) {
      QCOMPARE(widget.font().family(), QString::fromLatin1(row.font.family));
      QCOMPARE(widget.font().pointSizeF(), row.font.points);
      QVERIFY2(!widget.font().bold() && !widget.font().italic() && !widget.font().underline(), qPrintable(where));
    }
    QVERIFY2(widget.isEnabled(), qPrintable(where));

    if (auto* label = qobject_cast<QLabel*>(&widget)) {
      QCOMPARE(label->text(), QString::fromLatin1(row.caption));
      QVERIFY(label->autoFillBackground());
      QCOMPARE(label->palette().color(QPalette::Window), colourOf(row.colour));
      QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
      QVERIFY(label->alignment() & Qt::AlignHCenter);
      QCOMPARE(label->wordWrap(), row.kind == Kind::Label);
      QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else if (auto* field = qobject_cast<QLineEdit*>(&widget)) {
      QVERIFY2(field->text().isEmpty(), qPrintable(where));
      QCOMPARE(field->palette().color(QPalette::Base), colourOf(row.colour));
      QCOMPARE(field->alignment() & Qt::AlignHorizontal_Mask,
               row.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft);
      QCOMPARE(field->isReadOnly(), row.kind != Kind::Field);
    } else if (auto* button = qobject_cast<QPushButton*>(&widget)) {
      QCOMPARE(button->text(), QString::fromLatin1(row.caption));
      if (!row.colour.isStandard()) {
        QCOMPARE(button->palette().color(QPalette::Button), colourOf(row.colour));
      }
    }
  }
}

void DesignTest::tabWalksTheTabOrder() {
  QFETCH(FormId, window);
  QVERIFY(showActive(windows(), window));
  const QStringList order = windows().window(window).tabOrder();
  QVERIFY(!order.isEmpty());

  QStringList walked;
  for (qsizetype presses = 0; presses <= order.size(); ++presses) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus != nullptr);
    QCOMPARE(focus->window(), &windows().window(window));
    walked.append(focus->objectName());
    pressTab();
  }
  // Once round the order from its first control, and back to the start.
  QCOMPARE(walked, order + QStringList{order.front()});
  for (const QString& name : order) {
    QWidget* control = &windows().window(window).control(name.toLatin1().constData());
    auto* field = qobject_cast<QLineEdit*>(control);
    QVERIFY2(qobject_cast<QPushButton*>(control) != nullptr || (field != nullptr && field->isVisible()),
             qPrintable(name));
  }
  if (window == FormId::Form15) {
    QVERIFY(!fieldOf(windows(), window, "Text6").isVisible());
  }
}

QTEST_MAIN(DesignTest)
#include "design_test.moc"
