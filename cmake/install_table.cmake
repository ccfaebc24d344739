# Run by `cmake --install` (and by CPack): installs the address table where the program looks
# for an installed one, unless a table is there already: that one is the user's own. Set
# before: rivlet_table (the table to install), rivlet_table_dir (its absolute folder).

# file(INSTALL) puts DESTDIR in front of an absolute destination itself; only the check for an
# existing table must add it here.
set(rivlet_installed_table "$ENV{DESTDIR}${rivlet_table_dir}/NEC100.DAT")
if(EXISTS "${rivlet_installed_table}")
  message(STATUS "Keeping the existing address table: ${rivlet_installed_table}")
else()
  file(INSTALL "${rivlet_table}" DESTINATION "${rivlet_table_dir}")
endif()
