/*
 * Holds the fixed text of the page as constants, which the writer joins with the parts that change
 * from run to run. The header must be included here: a const at namespace scope is private to its
 * source file unless an extern declaration, as in the header, comes first.
 */
#include "writers/html_page_parts.h"

namespace mbrgrid {

// Ends inside the open head, so that a title and a style can follow. The policy blocks every load
// by default and allows inline style and script alone.
const std::string_view kPageStart = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'">
<meta name="viewport" content="width=device-width, initial-scale=1">
)html";

const std::string_view kPageTools = R"html(<div class="tools">
<label>Filter <input id="filter" type="search" autocomplete="off" spellcheck="false" placeholder="program or member name"></label>
<span class="shown" id="shown"></span>
<ul class="legend">
<li><span class="d">D</span> copied directly</li>
<li><span class="i">I</span> only through other members</li>
<li><span class="b">B</span> both</li>
<li><span>&nbsp;</span> not used</li>
</ul>
<span class="shown">A click on a heading with a dotted line sorts by it; on a member or a program, shows its nesting.</span>
</div>
)html";

const std::string_view kNestingView = R"html(<section class="nesting" id="nesting" hidden>
<h2><span id="nesting-title"></span><button type="button" id="nesting-close">Close</button></h2>
<div class="nesting-body">
<div><h3 id="nesting-tree-heading">Copies, down to the end</h3><ul class="tree" id="nesting-tree"></ul></div>
<div id="nesting-users-box"><h3>Programs that use it</h3><ul class="users" id="nesting-users"></ul></div>
</div>
</section>
)html";

// Two cells without a row around them; the caller opens and closes the row.
const std::string_view kProgramHeadings =
    R"html(<th class="corner sort" scope="col" data-sort="name" title="name order">Program</th><th class="count sort" scope="col" data-sort="uses" title="members each program uses">Members used</th>)html";

// A program marked B counts under both headings below, so those two figures may add up to more
// than this one.
const std::string_view kUsersHeading = "Programs using it";
const std::string_view kDirectHeading = "directly (D, B)";
const std::string_view kIndirectHeading = "indirectly (I, B)";

}  // namespace mbrgrid
