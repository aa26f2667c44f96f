# The picture button with the image cache; the test helper writes its picture.
target_link_libraries(image_button_bench PRIVATE lunadesk_controls cximage_test_pictures)
