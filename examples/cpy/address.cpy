000100     05  STREET              PIC X(30).
000200     05  CITY                PIC X(20).
