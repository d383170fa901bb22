// The role tables: a window whose role table does not fit its design or its
// code fails its building with a message that names the window, the role and
// the control, in the Release build that the suite runs as much as in Debug.
// Each row takes a real window's role table, with which the window builds,
// and breaks one binding.
#include <QTest>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "UiTestSupport.hpp"

using namespace quadloc::ui;
using namespace quadloc::ui::testing;

namespace {

using Bindings = std::vector<RoleBinding>;

/// The message of the std::logic_error that building window \p id from its
/// own tables, with \p roles for its role table, throws; "" when it builds.
QString failure(WindowManager& windows, FormId id, const Bindings& roles) {
  try {
    // The form is built only to see whether that throws, and it is destroyed again at the end of
    // the try block. An exception of another type is not caught here and does not count as a
    // message.
    const std::unique_ptr<FormBase> built = makeForm(windows, id, roles);
  } catch (const std::logic_error& error) {
    return QString::fromStdString(error.what());
  }
  return QString();
}

// A copy, so that a row can break its bindings without touching the table the window itself was
// built with.
Bindings realRoles(WindowManager& windows, FormId id) {
  const std::span<const RoleBinding> roles = windows.window(id).tables().roles;
  return Bindings(roles.begin(), roles.end());
}

// The reference points into the vector, so use it before anything is added or erased.
RoleBinding& bindingOf(Bindings& roles, Role role) {
  for (RoleBinding& binding : roles) {
    if (binding.role == role) return binding;
  }
  // qFail() records the failure but does not leave the function, so a reference must still be
  // returned. front() needs a table with at least one binding.
  QTest::qFail("the real table lacks the role to break", __FILE__, __LINE__);
  return roles.front();
}

// Every binding of the role goes. If there is none, the table stays whole and still builds, and
// the row then fails on its expected message.
void drop(Bindings& roles, Role role) {
  std::erase_if(roles, [role](const RoleBinding& b) { return b.role == role; });
}

using Break = std::function<void(Bindings&)>;

}  // namespace

// QtTest keeps the columns of a data row as meta types, so both types must be declared, outside
// any namespace, before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(quadloc::ui::FormId)
Q_DECLARE_METATYPE(Break)

class RoleTableTest : public SessionTest {
  Q_OBJECT

 private slots:
  // QtTest runs this after each data row, passed or failed, so no window outlives its row.
  void cleanup() { session_.reset(); }

  void aBrokenTableFailsTheBuilding_data();
  void aBrokenTableFailsTheBuilding();

 private:
};

// Each row gives a window, a change to its bindings and the whole message expected. The messages
// cover unknown names, wrong kinds of control, missing roles, unwanted roles, a role bound twice
// and a control shared by two roles.
void RoleTableTest::aBrokenTableFailsTheBuilding_data() {
  QTest::addColumn<FormId>("window");
  QTest::addColumn<Break>("breakIt");
  QTest::addColumn<QString>("message");

  QTest::newRow("input window, misspelt field")
      << FormId::Form2 << Break([](Bindings& r) { bindingOf(r, Role::South).control = "Txet3"; })
      << "Form2: role South names no control of the design: \"Txet3\"";
  QTest::newRow("result window, misspelt field")
      << FormId::Form16 << Break([](Bindings& r) { bindingOf(r, Role::LonSeconds).control = "Text 6"; })
      << "Form16: role LonSeconds names no control of the design: \"Text 6\"";
  // Control names are matched with their case, so "command2" finds nothing.
  QTest::newRow("menu, name in the wrong case")
      << FormId::Form1 << Break([](Bindings& r) { bindingOf(r, Role::OpenInches).control = "command2"; })
      << "Form1: role OpenInches names no control of the design: \"command2\"";
  QTest::newRow("a distance on its label")
      << FormId::Form3 << Break([](Bindings& r) { bindingOf(r, Role::South).control = "Label3"; })
      << "Form3: role South is bound to a control of the wrong kind: \"Label3\"";
  // Both bindings are exchanged, so no control ends up with two roles and only the kind is wrong.
  // The message tells of Code alone.
  QTest::newRow("field and OK button swapped") << FormId::Form6 << Break([](Bindings& r) {
    bindingOf(r, Role::Code).control = "Command3";
    bindingOf(r, Role::Ok).control = "Text1";
  }) << "Form6: role Code is bound to a control of the wrong kind: \"Command3\"";
  QTest::newRow("the name field on its label")
      << FormId::Form8 << Break([](Bindings& r) { bindingOf(r, Role::QuadName).control = "Label1"; })
      << "Form8: role QuadName is bound to a control of the wrong kind: \"Label1\"";
  // Exchanged for the same reason. The hidden field counts as another kind of control than a
  // result line, though both hold text.
  QTest::newRow("a result line on the hidden field") << FormId::Form15 << Break([](Bindings& r) {
    bindingOf(r, Role::SectionLine).control = "Text6";
    bindingOf(r, Role::LookupCode).control = "Text5";
  }) << "Form15: role SectionLine is bound to a control of the wrong kind: \"Text6\"";
  QTest::newRow("an angle missing") << FormId::Form4 << Break([](Bindings& r) { drop(r, Role::LonMinutes); })
                                    << "Form4: role LonMinutes is missing from the role table";
  QTest::newRow("the New button missing") << FormId::Form13 << Break([](Bindings& r) { drop(r, Role::New); })
                                          << "Form13: role New is missing from the role table";
  QTest::newRow("the lookup's hidden code missing")
      << FormId::Form15 << Break([](Bindings& r) { drop(r, Role::LookupCode); })
      << "Form15: role LookupCode is missing from the role table";
  // Form16 does have a Label2, so neither the name nor the kind of control is at fault, only the
  // role.
  QTest::newRow("a role the window has no use for") << FormId::Form16 << Break([](Bindings& r) {
    r.push_back({Role::LatitudeLabel, "Label2"});
  }) << "Form16: role LatitudeLabel is bound, but the window has no use for it: \"Label2\"";
  QTest::newRow("one role bound twice") << FormId::Form7 << Break([](Bindings& r) {
    r.push_back({Role::Code, "Text1"});
  }) << "Form7: role Code is bound twice, the second time to \"Text1\"";
  // Text3 serves South already. The complaint names West, the role that comes to the field second.
  QTest::newRow("two roles on one field")
      << FormId::Form2 << Break([](Bindings& r) { bindingOf(r, Role::West).control = "Text3"; })
      << "Form2: role West is bound to a control that has a role already: \"Text3\"";
}

void RoleTableTest::aBrokenTableFailsTheBuilding() {
  QFETCH(FormId, window);
  QFETCH(Break, breakIt);
  QFETCH(QString, message);

  WindowManager& windows = session_->windows;
  Bindings roles = realRoles(windows, window);
  // Without this check, a message below could come from the real table and not from the break. An
  // empty string means that the window was built.
  QCOMPARE(failure(windows, window, roles), QString());  // the real table builds

  breakIt(roles);
  QCOMPARE(failure(windows, window, roles), message);
}

QTEST_MAIN(RoleTableTest)
#include "role_table_test.moc"
