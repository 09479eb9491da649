# Copies a text file with CR LF line ends, as Windows' own editors and
# consoles expect them (for the Windows zip):
#
#   cmake -DIN=FILE -DOUT=FILE -P cmake/crlf.cmake
#
# A CR already before a line feed is kept as it is.
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
