/*
 * Turns the core's formatted numbers and times into QString for labels.
 */
#include "ui/ValueTexts.h"

#include "records/ValueForms.h"

namespace merovin::ui {

QString GroupedText(std::uint64_t value) {
  return QString::fromStdString(FormatGroupedNumber(static_cast<std::int64_t>(value)));
}

QString TimeText(std::int64_t time) {
  const std::string text = FormatTime(time);
  // An empty text from FormatTime marks a time without local form.
  return text.empty() ? QStringLiteral("%1 µs (no local time)").arg(time) : QString::fromStdString(text);
}

}  // namespace merovin::ui
