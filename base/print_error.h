#pragma once

// Every error line of the programs goes through PrintError: "\nError: ", the message and "\n\n" on
// the standard output. PrintError never ends the program; a caller that treats the error as fatal
// calls ExitFatally (base/fatal_exit.h) right after it.

// A format with exactly one conversion of the given kind ('s' or 'd') besides any "%%", checked
// when the program is compiled, so that filling it never reads an argument that is not there.
template <char Conversion> class ErrorFormat {
public:
    consteval ErrorFormat(const char* format) : format_(format) {
        int conversions = 0;
        for (const char* p = format; *p; ++p) {
            if (*p != '%')
                continue;
            ++p;
            if (*p == '%')
                continue;
            if (*p != Conversion)
                throw "an error format may hold only its own conversion";
            ++conversions;
        }
        if (conversions != 1)
            throw "an error format needs exactly one conversion";
    }

    const char* Text() const { return format_; }

private:
    const char* format_;
};

// Prints the message as it is: a percent sign in it is printed, never taken as a conversion.
void PrintError(const char* message);
// Prints the format filled with the text (which is taken as it is).
void PrintError(ErrorFormat<'s'> format, const char* text);
// Prints the format filled with the number.
void PrintError(ErrorFormat<'d'> format, int number);
