# The program: start-up, single instance, the main window and its commands.
