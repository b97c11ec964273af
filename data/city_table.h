#pragma once
// The city table of the city chooser: every city with its coordinates, as the
// texts the chooser's list shows. The table is compiled in from
// data/cities.txt, one item a line.

#include <span>
#include <string_view>

namespace glazolad {

// The 754 items in list order, each "name longitude latitude": the name is one
// or more words separated by single spaces (never a comma); longitude (east
// positive) and latitude (north positive) are degrees in the regional form,
// with a decimal comma, at most two decimals and no comma on whole values
// ("Москва 37,62 55,75", "Адана 35,32 37", "Лондон -0,1 51,52"). Three names
// occur twice, for different cities told apart only by their coordinates.
// The texts are UTF-8 and live as long as the program.
std::span<const std::string_view> cityTable();

} // namespace glazolad
