#pragma once
/// \file ResultForm.hpp
/// \brief What the five result windows do, once: four buttons ("OK" hides
/// the window, "New" reopens its input window empty, the return button
/// hides the windows it names and shows the main menu, the exit button ends
/// the program) and read-only result fields that a conversion writes, all of
/// which Ctrl+Shift+C or "Copy All" in a field's context menu puts on the
/// clipboard as one line.

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "FormBase.hpp"
#include "LatLongToOffsets.hpp"
#include "Outcome.hpp"

namespace quadloc::ui {

/// One labelled value of the line that "Copy All" writes: \p label, a colon
/// and a blank, then the texts of \p fields, blank-separated.
struct CopyGroup {
  const char* label;
  std::span<const Role> fields;
};

/// A result window's tables.
struct ResultTables {
  FormTables form;
  /// The window whose "OK" fills this one; "New" reopens it empty.
  FormId input;
  /// What the return button hides, in this order, before the main menu shows.
  std::span<const FormId> returnHides;
  /// The result fields in the order of the conversion's result texts.
  std::span<const Role> results;
  /// What "Copy All" writes, tab-separated.  Empty: the result fields' texts
  /// as shown, top to bottom, for windows whose lines carry their own labels.
  std::span<const CopyGroup> copyAs = {};
};

/// The latitude/longitude results, in the order of LatLongTexts
/// (ResultTexts.hpp).
inline constexpr Role kLatLongResults[] = {Role::LatDegrees, Role::LonDegrees, Role::LatMinutes,
                                           Role::LonMinutes, Role::LatSeconds, Role::LonSeconds};
/// "Copy All" of the latitude/longitude results, labelled as the rows of
/// those windows are: "Latitude: 41 4 50.12\tLongitude: 78 47 56.12".
inline constexpr Role kLatitudeDms[] = {Role::LatDegrees, Role::LatMinutes, Role::LatSeconds};
inline constexpr Role kLongitudeDms[] = {Role::LonDegrees, Role::LonMinutes, Role::LonSeconds};
inline constexpr CopyGroup kLatLongCopy[] = {{"Latitude", kLatitudeDms}, {"Longitude", kLongitudeDms}};
/// The one line of a map-code result window.
inline constexpr Role kMapCodeResult[] = {Role::Result};
/// The role table of both map-code result windows, Form13 and Form14,
/// whose designs name their controls alike.
inline constexpr RoleBinding kMapCodeResultRoles[] = {
    {Role::Result, "Text1"},    {Role::Ok, "Command3"},  {Role::Exit, "Command1"},
    {Role::Return, "Command2"}, {Role::New, "Command4"},
};

/// The tooltip of a result field whose window draws the quad sheet on F4.
inline constexpr const char* kSheetKeyTip = "Press F4 to draw this point on its quad's sheet";

class ResultForm : public FormBase {
 public:
  /// Throws std::logic_error when the tables do not fit (see FormBase, also
  /// for \p roles).
  ResultForm(WindowManager& windows, const ResultTables& tables, std::span<const RoleBinding> roles = {});

  /// Writes \p texts into the result fields, one each, in order.
  void writeResults(std::span<const std::string_view> texts);
  void writeResults(std::initializer_list<std::string_view> texts) {
    writeResults(std::span<const std::string_view>(texts.begin(), texts.size()));
  }

  /// The line that "Copy All" puts on the clipboard (see ResultTables::copyAs).
  [[nodiscard]] QString allResults() const;
  void copyAllResults() const;

  /// The results as a screen reader says them: the same labelled values,
  /// separated by commas, each blank run one blank.  Written into the
  /// accessible description of the window and of each control that takes
  /// the focus by Tab, so that a screen reader reading descriptions on
  /// focus speaks the result as the window comes up, whichever control the
  /// focus lands on (the result fields are no tab stops).
  [[nodiscard]] QString spokenResults() const;

 protected:
  /// The point the window's result names, placed on the grid; nothing
  /// while the window holds no result yet.
  using ShownPoint = std::function<std::optional<Outcome<LatLongOffsets>>()>;
  /// F4, wherever the focus is in the window, draws the quad sheet of the
  /// point \p shown gives (WindowManager::showSheet), or tells why not.
  void addSheetKey(ShownPoint shown);
  /// For Form12 and Form16: F4 draws the sheet of the latitude and
  /// longitude the window shows, placed by latLongToOffsets from the texts
  /// of its six fields, and the fields' tooltips say so.
  void addLatLongSheetKey();

 private:
  /// The labelled values of "Copy All", in its order.
  [[nodiscard]] QStringList labelledValues() const;
  /// Puts spokenResults() into the descriptions.
  void describeResults();
  void showEvent(QShowEvent* event) override;

  std::vector<QLineEdit*> results_;
  /// Each with the fields whose texts it joins; one field each for copyAs empty.
  std::vector<std::pair<QString, std::vector<const QLineEdit*>>> copyGroups_;
};

}  // namespace quadloc::ui
