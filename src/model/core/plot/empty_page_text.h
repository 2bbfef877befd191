#pragma once
#include <string>

class TGenFilter;

// Why a page of the graph window has no curve, in one line for its plot
// area: the page shows the reason instead of a blank, as the polar page
// does. Only asked for a page without curves.
std::string EmptyPageText(int page, const TGenFilter& design);
