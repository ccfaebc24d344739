#include "analysis/line_intake.h"

#include <algorithm>

#include "analysis/statement_dispatch.h"

namespace rivlet {

void analyseLine(LineContext& context, std::string_view sourceLine) {
  WorkLine& line = context.line;
  // The run reads each line straight into `text`.
  if (sourceLine.data() != line.text.data() || sourceLine.size() != line.text.size()) {
    line.text.assign(sourceLine);
  }
  line.converted.clear();
  line.lineNumberText.clear();
  upperTextInto(line.text, line.upperCopy);

  const Whole firstBlank = findText(line.text, " ");
  if (!line.text.empty()) {
    line.lineNumberText.assign(line.text, 0,
                               static_cast<std::size_t>(std::max<Whole>(firstBlank - 1, 0)));
    if (static_cast<Whole>(line.lineNumberText.size()) > kLongestLineNumber) {
      throw LineRejection(line.text);
    }
    // Only the first character must be a digit: "1A CLS" and "10PRI X" pass.
    if (line.lineNumberText.empty() || line.lineNumberText[0] < '0' ||
        line.lineNumberText[0] > '9') {
      throw LineRejection(line.text);
    }
  }

  context.checkpoint = kLineCheckpoint;
  context.console.consoleMoveTo(context.progressRow, 1);
  context.console.consoleWrite(line.lineNumberText);

  InvestigationList& investigations = context.investigations;
  const KeywordSet lineKeywords = scanKeywords(line.upperCopy);
  investigations.beginLine();
  investigations.scanInvestigations(lineKeywords);
  scanEnhancements(line.upperCopy, lineKeywords, context.enhancements);
  investigations.flushOccurrences();

  line.scanPos = firstBlank + 1;
  line.converted += line.lineNumberText;
  line.converted += ' ';
  const std::size_t rest = static_cast<std::size_t>(line.scanPos - 1);
  if (rest >= line.text.size()) return;
  // Pieces without a keyword come back unchanged, so a line without any is copied whole.
  if (!lineKeywords.containsAny(kDispatchKeywords)) {
    line.converted.append(line.text, rest);
    return;
  }
  const DispatchKeywords keywords(lineKeywords);
  while (line.scanPos <= static_cast<Whole>(line.text.size())) {
    const auto first = static_cast<std::size_t>(line.scanPos - 1);
    const std::size_t end = statementEnd(line.text, first);
    // A piece that holds no keyword goes to the converted line as it is.
    if (!keywords.heldBy(std::string_view(line.upperCopy).substr(first, end - first))) {
      line.converted.append(line.text, first, end - first);
      line.scanPos = static_cast<Whole>(end) + 1;
      continue;
    }
    takeStatement(line, end);
    dispatchStatement(context);
    line.converted += line.statement;
  }
}

}  // namespace rivlet
