# Checks that docs/automation.md holds the command table exactly as `morvath --help-script`
# prints it, between its "<!-- commands -->" and "<!-- end of commands -->" lines:
#   cmake -DMORVATH=PROGRAM -DDOC=docs/automation.md -P script_commands_doc.cmake
# To bring the page up to date: scripts/update-automation-doc.
execute_process(COMMAND ${MORVATH} --help-script RESULT_VARIABLE status OUTPUT_VARIABLE table)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "morvath --help-script exited ${status}")
endif()
file(READ "${DOC}" doc)
string(FIND "${doc}" "<!-- commands -->\n" begin)
string(FIND "${doc}" "<!-- end of commands -->" end)
if(begin EQUAL -1 OR end EQUAL -1)
  message(FATAL_ERROR "${DOC} has no <!-- commands --> ... <!-- end of commands --> section")
endif()
math(EXPR begin "${begin} + 18")
math(EXPR length "${end} - ${begin}")
string(SUBSTRING "${doc}" ${begin} ${length} documented)
if(NOT documented STREQUAL table)
  message(FATAL_ERROR "${DOC} lists other script commands than morvath --help-script:\n${table}\n"
                      "run scripts/update-automation-doc")
endif()
