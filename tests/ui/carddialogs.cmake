# The editing cycle of the card and its dialogs: key filters, marriage dialog, person picker.
norvel_add_test(test_keyfilters_ui SOURCES test_keyfilters_ui.cpp LIBS norvel_ui norvel_editing)
norvel_add_test(test_marrdlg SOURCES test_marrdlg.cpp LIBS norvel_ui norvel_editing)
norvel_add_test(test_picker_ui SOURCES test_picker_ui.cpp LIBS norvel_ui norvel_editing)
norvel_add_test(test_cardediting SOURCES test_cardediting.cpp fakedialogs.h LIBS norvel_ui norvel_editing)
