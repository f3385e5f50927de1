// The C runtime of MinGW can expand wildcards in the arguments before main
// runs (builds that link its globbing startup code do). The patterns are ours
// to read: they must arrive as typed, as cmd passes them.
extern "C" {
int _dowildcard = 0;
}
