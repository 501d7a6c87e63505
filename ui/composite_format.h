#pragma once
// Composite formatting of message texts: "{0}", "{1,5}", "{0:00}" are
// replaced by the arguments, "{{" and "}}" stand for braces.
//
// Arguments are texts (numbers arrive already written as decimal text), so a
// format part after ':' has nothing to apply to and is dropped, as it is for
// text arguments everywhere; an alignment pads with spaces (negative: on the
// right). The formatter never throws: a malformed placeholder ("{", "{x}",
// "{2}" with two arguments, a lone "}") stays in the result as written, so a
// bad translation shows a visible mistake instead of stopping the screen.
#include <string>
#include <string_view>
#include <vector>

namespace QX::ZLMess {

std::string FormatComposite(std::string_view format, const std::vector<std::string>& args);

} // namespace QX::ZLMess
