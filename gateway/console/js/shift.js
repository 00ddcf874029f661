// Opening and closing the shift and the X-report, through the service's calls.
import { post, registerPath } from './api.js';
import { problemText, setOutcome } from './dom.js';
import { describeCall } from './words.js';

const titles = { 'open-shift': 'Opening the shift', 'close-shift': 'Closing the shift', 'report-x': 'X-report' };
const outsideEmulation = 10;

async function call(id, name, body) {
  const { data } = await post(registerPath(id, `/calls/${name}`), body);
  return data;
}

export function setUpShiftButtons(currentRegister, afterwards) {
  const form = document.getElementById('shift-form');
  const outcome = document.getElementById('shift-outcome');
  form.addEventListener('submit', (event) => event.preventDefault());
  for (const button of form.querySelectorAll('button[data-call]')) {
    button.addEventListener('click', async () => {
      const name = button.dataset.call;
      const id = currentRegister();
      const body = { user_name: form.elements.user_name.value.trim() };
      button.disabled = true;
      setOutcome(outcome, null, `${titles[name]}…`);
      try {
        let answer = await call(id, name, body);
        // A register outside the emulation mode refuses the receipt commands: enter it once.
        if (Number(answer.result) === 0 && answer.output && Number(answer.output.response) === outsideEmulation) {
          await call(id, 'enter', {});
          answer = await call(id, name, body);
        }
        const { good, text } = describeCall(answer);
        setOutcome(outcome, good, `${titles[name]}: ${text}`);
      } catch (error) {
        setOutcome(outcome, false, `${titles[name]}: ${problemText(error)}`);
      } finally {
        button.disabled = false;
        afterwards();
      }
    });
  }
}
