# frame action: a golden run's input tape (course 19997, seed 7)
196 left
230 right
263 left
563 right
