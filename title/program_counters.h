// The fixed program counter of every call the title program makes: the place of the call in
// the program's code, in bytes from its start. A located error report names it.
#pragma once

#include <cstdint>

namespace toerma::title_pc {

inline constexpr std::uint16_t begin_program = 0;
inline constexpr std::uint16_t set_screen_mode = 5;
inline constexpr std::uint16_t set_colours = 14;
inline constexpr std::uint16_t clear_screen = 26;
// The 53 operations of the title picture start here, each with its own counter (title_script).
inline constexpr std::uint16_t first_picture_operation = 31;
inline constexpr std::uint16_t assign_menu_value = 1640;
inline constexpr std::uint16_t compare_c = 1652;
inline constexpr std::uint16_t compare_e = 1664;
inline constexpr std::uint16_t compare_q = 1676;
inline constexpr std::uint16_t read_keys = 1688;
inline constexpr std::uint16_t assign_key = 1695;
inline constexpr std::uint16_t to_upper_case = 1703;
inline constexpr std::uint16_t assign_upper = 1710;
inline constexpr std::uint16_t test_c = 1725;
inline constexpr std::uint16_t run_cga = 1737;  // the launch of "TOERMA.CGA"
inline constexpr std::uint16_t test_e = 1750;
inline constexpr std::uint16_t run_ega = 1762;  // the launch of "TOERMA.EGA"
inline constexpr std::uint16_t end_program = 1774;

}  // namespace toerma::title_pc
