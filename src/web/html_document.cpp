/*
 * Supplies the frame of a page and the cells of its tables. document_start writes the head, with
 * the content policy and the whole style sheet inside it, and leaves the body open; the caller
 * appends its content and finishes with document_end. The helpers insert what they are given
 * unchanged, so any text must be escaped before it gets here.
 */
#include "web/html_document.h"

namespace pakstat {
namespace {

// Class names tie these rules to the markup: h0 to h5 come from heat_level, series0 to series3
// from grouped_chart. A new heat level or series colour needs its variable here, in the light and
// the dark block, and its rule. Order matters too: a grouped bar has both the class bar and its
// series class, the two rules weigh the same and the later one wins, so series1 to series3 must
// follow bar. The heat rules name the table's class as well as the cell's, which lets them
// outweigh the striping of even rows.
constexpr std::string_view kStyle = R"(
:root { color-scheme: light dark; --fg: #1b1b1b; --bg: #fdfdf8; --muted: #5a5a5a;
  --rule: #c8c8c0; --stripe: #f0f0e8; --bar: #2f6db5; --bar2: #c06a1b; --bar3: #3f8f4f;
  --bar4: #8a4fb0; --link: #1d4f91; --grid: #d8d8d0; --weekend: #ecebe0;
  --h1: #e4eef9; --h2: #c3dbf2; --h3: #93bce6; --h4: #4f8fd1; --h5: #1f5fa8;
  --hfg4: #ffffff; --hfg5: #ffffff; }
@media (prefers-color-scheme: dark) {
  :root { --fg: #e6e6e0; --bg: #16181c; --muted: #a0a0a0; --rule: #3c4048;
    --stripe: #20232a; --bar: #6fa8ef; --bar2: #f0a04b; --bar3: #74c487; --bar4: #c39be0;
    --link: #8cbcff; --grid: #2e3138; --weekend: #23262e;
    --h1: #1b2a3c; --h2: #23426b; --h3: #2f6299; --h4: #6fa3e0; --h5: #b3d3f6;
    --hfg4: #0c1016; --hfg5: #0c1016; }
}
body { font-family: system-ui, sans-serif; color: var(--fg); background: var(--bg);
  margin: 1.5rem auto; max-width: 72rem; padding: 0 1rem; line-height: 1.4; }
h1 { font-size: 1.6rem; margin-bottom: .2rem; overflow-wrap: anywhere; }
h2 { font-size: 1.2rem; border-bottom: 1px solid var(--rule); margin-top: 2rem; }
a { color: var(--link); }
.heading p { margin: .1rem 0; }
.made { color: var(--muted); font-size: .9rem; }
dl.glance { display: grid; grid-template-columns: repeat(auto-fill, minmax(10.5rem, 1fr));
  gap: .6rem; margin: .8rem 0; }
dl.glance div { border: 1px solid var(--rule); border-radius: .3rem; padding: .35rem .6rem;
  background: var(--stripe); }
dl.glance dt { font-size: .85rem; }
dl.glance dt a { color: var(--muted); }
dl.glance dd { margin: 0; font-size: 1.25rem; font-weight: bold;
  font-variant-numeric: tabular-nums; }
dl.glance small { display: block; font-size: .8rem; font-weight: normal; color: var(--muted); }
nav.contents ol { columns: 17rem; column-gap: 2rem; margin: .4rem 0; padding-left: 1.8rem; }
table { border-collapse: collapse; margin: .8rem 0; font-variant-numeric: tabular-nums; }
caption { text-align: left; font-weight: bold; padding: .2rem 0; }
th[scope=colgroup] { text-align: center; }
th, td { border: 1px solid var(--rule); padding: .1rem .35rem; text-align: right;
  white-space: nowrap; min-width: 3ch; }
thead th, tfoot th, tfoot td { background: var(--stripe); }
th[scope=row] { text-align: left; white-space: pre; font-family: ui-monospace, monospace; }
tbody tr:nth-child(even) td { background: var(--stripe); }
table.heat td { min-width: 3ch; }
table.heat td.h0 { color: var(--muted); }
table.heat td.h1, .legend .h1 { background: var(--h1); }
table.heat td.h2, .legend .h2 { background: var(--h2); }
table.heat td.h3, .legend .h3 { background: var(--h3); }
table.heat td.h4, .legend .h4 { background: var(--h4); color: var(--hfg4); }
table.heat td.h5, .legend .h5 { background: var(--h5); color: var(--hfg5); font-weight: bold; }
table.heat tr.marked th { background: var(--weekend); }
.legend span { display: inline-block; border: 1px solid var(--rule); padding: 0 .4rem;
  margin: .1rem 0; font-variant-numeric: tabular-nums; }
.scroll { overflow-x: auto; max-width: 100%; }
.charts { display: flex; flex-wrap: wrap; gap: 1rem 2rem; }
.charts > figure { max-width: 100%; }
.tops { display: flex; flex-wrap: wrap; gap: 0 2rem; }
figure.chart { margin: .5rem 0; }
figure.chart figcaption { font-weight: bold; }
svg { font: 10px system-ui, sans-serif; display: block; }
svg text { fill: var(--fg); }
svg text.value { font-size: 9px; }
svg text.tick, svg text.note { fill: var(--muted); }
svg text.axis { font-weight: bold; }
svg .bar, svg .series0 { fill: var(--bar); }
svg .series1 { fill: var(--bar2); }
svg .series2 { fill: var(--bar3); }
svg .series3 { fill: var(--bar4); }
svg .weekend { fill: var(--weekend); }
svg line.grid { stroke: var(--grid); stroke-width: 1; }
svg line.baseline { stroke: var(--muted); stroke-width: 1; }
code.line { white-space: pre; font-family: ui-monospace, monospace; }
td.text { text-align: left; }
.note { color: var(--muted); }
footer { margin-top: 2rem; color: var(--muted); font-size: .85rem; }
@media print {
  @page { size: A4; margin: 12mm; }
  :root { color-scheme: light; --fg: #000; --bg: #fff; --muted: #444; --stripe: #f2f2f2; }
  body { max-width: none; margin: 0; padding: 0; font-size: 9pt; }
  nav, .made a { display: none; }
  .scroll { overflow: visible; }
  table { font-size: 7.5pt; }
  table.heat { font-size: 6.5pt; }
  th, td { padding: 0 .2rem; }
  thead { display: table-header-group; }
  tfoot { display: table-footer-group; }
  tr, figure, dl.glance div { break-inside: avoid; }
  h2, caption, thead { break-after: avoid; }
  table.heat td.h4, table.heat td.h5 { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

// Adds no escaping and no line break; callers place the breaks between rows themselves.
std::string cell(std::string_view open, std::string_view html, std::string_view close) {
  std::string out(open);
  out += html;
  out += close;
  return out;
}

}  // namespace

std::string document_start(std::string_view title_html) {
  // The policy blocks every load and every script, and lets through inline style only, which the
  // style element below depends on. A page that needs an image file, a font or a script would need
  // a changed policy. The policy stands ahead of the style element because one given in a meta
  // element governs only what follows it.
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"color-scheme\" content=\"light dark\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'\">\n<title>";
  // Goes in as markup, so a title taken from the log has to be escaped by the caller.
  out += title_html;
  out += "</title>\n<style>";
  // The style text must not contain its own element's closing tag, since a browser ends the style
  // sheet at the first one it meets.
  out += kStyle;
  out += "</style>\n</head>\n<body>\n";
  return out;
}

// Closes the two elements that document_start leaves open, so it must be the last piece appended.
std::string document_end() {
  return "</body>\n</html>\n";
}

// The scope attribute tells screen readers that the heading belongs to the cells below it.
std::string th_col(std::string_view html) {
  return cell("<th scope=\"col\">", html, "</th>");
}
// The style sheet also selects on this scope: row heads are set to the left in a fixed-width font
// with their spaces kept, so padded text stays in line.
std::string th_row(std::string_view html) {
  return cell("<th scope=\"row\">", html, "</th>");
}
// Aligned to the right by the style sheet, which suits figures; text needs a cell with the class
// text instead.
std::string td(std::string_view html) {
  return cell("<td>", html, "</td>");
}

}  // namespace pakstat
