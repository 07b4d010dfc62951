#include "web/html_document.h"

namespace pakstat {
namespace {

constexpr std::string_view kStyle = R"(
:root { color-scheme: light dark; --fg: #1b1b1b; --bg: #fdfdf8; --muted: #5a5a5a;
  --rule: #c8c8c0; --stripe: #f0f0e8; --bar: #2f6db5; --link: #1d4f91; }
@media (prefers-color-scheme: dark) {
  :root { --fg: #e6e6e0; --bg: #16181c; --muted: #a0a0a0; --rule: #3c4048;
    --stripe: #20232a; --bar: #6fa8ef; --link: #8cbcff; }
}
body { font-family: system-ui, sans-serif; color: var(--fg); background: var(--bg);
  margin: 1.5rem auto; max-width: 72rem; padding: 0 1rem; line-height: 1.4; }
h1 { font-size: 1.6rem; margin-bottom: .2rem; }
h2 { font-size: 1.2rem; border-bottom: 1px solid var(--rule); margin-top: 2rem; }
a { color: var(--link); }
.heading p { margin: .1rem 0; }
table { border-collapse: collapse; margin: .8rem 0; font-variant-numeric: tabular-nums; }
caption { text-align: left; font-weight: bold; padding: .2rem 0; }
th[scope=colgroup] { text-align: center; }
th, td { border: 1px solid var(--rule); padding: .1rem .35rem; text-align: right; }
thead th, tfoot th, tfoot td { background: var(--stripe); }
th[scope=row] { text-align: left; white-space: pre; font-family: ui-monospace, monospace; }
tbody tr:nth-child(even) td { background: var(--stripe); }
.scroll { overflow-x: auto; }
.charts { display: flex; flex-wrap: wrap; gap: 1rem 2rem; }
figure.chart { margin: .5rem 0; }
figure.chart figcaption { font-weight: bold; }
svg { max-width: 100%; height: auto; font: 10px system-ui, sans-serif; }
svg text { fill: var(--fg); }
svg .bar { fill: var(--bar); }
code.line { white-space: pre; font-family: ui-monospace, monospace; }
td.text { text-align: left; }
.note { color: var(--muted); }
footer { margin-top: 2rem; color: var(--muted); font-size: .85rem; }
@media print { .scroll { overflow: visible; } }
)";

std::string cell(std::string_view open, std::string_view html, std::string_view close) {
  std::string out(open);
  out += html;
  out += close;
  return out;
}

}  // namespace

std::string document_start(std::string_view title_html) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"color-scheme\" content=\"light dark\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'\">\n<title>";
  out += title_html;
  out += "</title>\n<style>";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n";
  return out;
}

std::string document_end() {
  return "</body>\n</html>\n";
}

std::string th_col(std::string_view html) {
  return cell("<th scope=\"col\">", html, "</th>");
}
std::string th_row(std::string_view html) {
  return cell("<th scope=\"row\">", html, "</th>");
}
std::string td(std::string_view html) {
  return cell("<td>", html, "</td>");
}

}  // namespace pakstat
